// Kızıl Tutulma Kanatları: a dark sun in a blood-red corona behind short crimson wings.
(window.veltoKanatlar ??= {}).tutulma = (() => {
  let dokular = null;
  return {
    async hazirla(THREE) {
      if (dokular) return;
      const hale = document.createElement('canvas');
      hale.width = hale.height = 256;
      const c = hale.getContext('2d');
      const g = c.createRadialGradient(128, 128, 50, 128, 128, 128);
      g.addColorStop(0, 'rgba(255,60,30,1)');
      g.addColorStop(0.25, 'rgba(200,10,20,0.8)');
      g.addColorStop(1, 'rgba(80,0,0,0)');
      c.fillStyle = g;
      c.fillRect(0, 0, 256, 256);
      c.fillStyle = '#050003';
      c.beginPath();
      c.arc(128, 128, 58, 0, Math.PI * 2);
      c.fill();
      const kanat = document.createElement('canvas');
      kanat.width = kanat.height = 128;
      const k = kanat.getContext('2d');
      for (let i = 0; i < 6; i++) {
        k.fillStyle = i % 2 ? '#8b0000' : '#d1001f';
        k.beginPath();
        k.ellipse(60, 40 + i * 9, 58 - i * 6, 8, -0.3 + i * 0.08, 0, Math.PI * 2);
        k.fill();
      }
      dokular = [hale, kanat].map((t) => {
        const d = new THREE.CanvasTexture(t);
        d.colorSpace = THREE.SRGBColorSpace;
        return d;
      });
    },
    tak(THREE) {
      const nesne = new THREE.Group();
      const gunes = new THREE.Mesh(
        new THREE.PlaneGeometry(34, 34),
        new THREE.MeshBasicMaterial({ map: dokular[0], transparent: true, depthWrite: false, side: THREE.DoubleSide }),
      );
      gunes.position.set(0, 4, -5);
      const g = new THREE.PlaneGeometry(18, 18).translate(9, -1, 0);
      const m = new THREE.MeshLambertMaterial({ map: dokular[1], alphaTest: 0.3, side: THREE.DoubleSide });
      const sol = new THREE.Mesh(g, m);
      const sag = new THREE.Mesh(g, m);
      sag.scale.x = -1;
      sol.castShadow = sag.castShadow = true;
      nesne.add(gunes, sol, sag);
      return {
        nesne,
        kare(t) {
          const a = 0.35 + Math.sin(t * 2.4) * 0.15;
          sol.rotation.y = a;
          sag.rotation.y = -a;
          gunes.rotation.z = t * 0.15;
          gunes.scale.setScalar(1 + Math.sin(t * 1.3) * 0.04);
        },
      };
    },
  };
})();
