// Fırtına Ejderi Kanatları: storm-blue dragon membranes with lightning that flickers along them.
(window.veltoKanatlar ??= {}).firtina = (() => {
  let dokular = null;
  function zar(c) {
    c.beginPath();
    c.moveTo(8, 120);
    c.lineTo(120, 20);
    c.lineTo(250, 10);
    c.quadraticCurveTo(200, 70, 230, 120);
    c.quadraticCurveTo(170, 120, 180, 180);
    c.quadraticCurveTo(120, 160, 110, 230);
    c.quadraticCurveTo(60, 170, 8, 160);
    c.closePath();
  }
  return {
    async hazirla(THREE) {
      if (dokular) return;
      const t = document.createElement('canvas');
      t.width = t.height = 256;
      const c = t.getContext('2d');
      zar(c);
      const g = c.createLinearGradient(0, 0, 256, 256);
      g.addColorStop(0, '#1a2a6c');
      g.addColorStop(1, '#0b1030');
      c.fillStyle = g;
      c.fill();
      c.strokeStyle = '#3b4f9e';
      c.lineWidth = 7;
      for (const [x, y] of [[250, 10], [230, 120], [180, 180], [110, 230]]) {
        c.beginPath();
        c.moveTo(120, 20);
        c.lineTo(x, y);
        c.stroke();
      }
      const simsek = document.createElement('canvas');
      simsek.width = simsek.height = 256;
      const s = simsek.getContext('2d');
      s.strokeStyle = '#fff59d';
      s.lineWidth = 4;
      s.shadowColor = '#ffeb3b';
      s.shadowBlur = 8;
      s.beginPath();
      s.moveTo(60, 100);
      for (const [x, y] of [[95, 80], [88, 118], [140, 95], [130, 135], [190, 110]]) s.lineTo(x, y);
      s.stroke();
      dokular = [t, simsek].map((k) => {
        const d = new THREE.CanvasTexture(k);
        d.colorSpace = THREE.SRGBColorSpace;
        return d;
      });
    },
    tak(THREE) {
      const nesne = new THREE.Group();
      const g = new THREE.PlaneGeometry(32, 32).translate(16, -2, 0);
      const m = new THREE.MeshLambertMaterial({ map: dokular[0], alphaTest: 0.4, side: THREE.DoubleSide });
      const sm = new THREE.MeshBasicMaterial({ map: dokular[1], transparent: true, depthWrite: false, side: THREE.DoubleSide });
      const yanlar = [1, -1].map((yon) => {
        const grup = new THREE.Group();
        const a = new THREE.Mesh(g, m);
        a.castShadow = true;
        const b = new THREE.Mesh(g, sm);
        b.position.z = -0.3;
        grup.add(a, b);
        grup.scale.x = yon;
        nesne.add(grup);
        return [grup, b];
      });
      return {
        nesne,
        kare(t) {
          const a = 0.5 + Math.sin(t * 1.6) * 0.2;
          yanlar[0][0].rotation.y = a;
          yanlar[1][0].rotation.y = -a;
          const yan = Math.sin(t * 13) * Math.sin(t * 3.7) > 0.3;
          for (const [, b] of yanlar) b.visible = yan;
        },
      };
    },
  };
})();
