// Ronin Kanatları: torn crimson cloth streaming behind two crossed katanas.
(window.veltoKanatlar ??= {}).ronin = (() => {
  let doku = null;
  return {
    async hazirla(THREE) {
      if (doku) return;
      const t = document.createElement('canvas');
      t.width = 64;
      t.height = 256;
      const c = t.getContext('2d');
      const g = c.createLinearGradient(0, 0, 0, 256);
      g.addColorStop(0, '#b3121f');
      g.addColorStop(1, '#4a0509');
      c.fillStyle = g;
      c.beginPath();
      c.moveTo(0, 0);
      c.lineTo(64, 0);
      for (let y = 200; y <= 256; y += 14) c.lineTo(y % 28 ? 40 : 64, y);
      c.lineTo(0, 256);
      c.closePath();
      c.fill();
      c.fillStyle = '#f2e6d0';
      c.fillRect(0, 30, 64, 6);
      doku = new THREE.CanvasTexture(t);
      doku.colorSpace = THREE.SRGBColorSpace;
    },
    tak(THREE) {
      const nesne = new THREE.Group();
      const bez = new THREE.MeshLambertMaterial({ map: doku, alphaTest: 0.3, side: THREE.DoubleSide });
      const seritler = [];
      for (let i = 0; i < 3; i++) {
        const g = new THREE.PlaneGeometry(5, 20, 1, 6).translate(0, -10, 0);
        const s = new THREE.Mesh(g, bez);
        s.position.set(-5 + i * 5, 2, -1 - i * 0.3);
        s.castShadow = true;
        seritler.push(s);
        nesne.add(s);
      }
      const celik = new THREE.MeshLambertMaterial({ color: 0xdde4ec });
      const kabza = new THREE.MeshLambertMaterial({ color: 0x1b1b1b });
      const tsuba = new THREE.MeshLambertMaterial({ color: 0xc9a227 });
      for (const yon of [1, -1]) {
        const kilic = new THREE.Group();
        const bicak = new THREE.Mesh(new THREE.BoxGeometry(1, 26, 0.4), celik);
        bicak.position.y = 13;
        const sap = new THREE.Mesh(new THREE.BoxGeometry(1.2, 6, 1.2), kabza);
        sap.position.y = -3;
        const koruma = new THREE.Mesh(new THREE.BoxGeometry(3, 0.6, 3), tsuba);
        kilic.add(bicak, sap, koruma);
        kilic.rotation.z = yon * -0.75;
        kilic.position.set(yon * -6, -6, -1.5);
        kilic.castShadow = true;
        nesne.add(kilic);
      }
      return {
        nesne,
        kare(t) {
          seritler.forEach((s, i) => {
            s.rotation.x = 0.35 + Math.sin(t * 3 + i) * 0.12;
            s.rotation.z = Math.sin(t * 2 + i * 2) * 0.1;
          });
        },
      };
    },
  };
})();
