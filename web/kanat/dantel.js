// Gotik Dantel Kanatları: black bat-wing silhouettes cut into lace, with a dark red lining.
(window.veltoKanatlar ??= {}).dantel = (() => {
  let dokular = null;
  function kanatYolu(c) {
    c.beginPath();
    c.moveTo(10, 110);
    c.quadraticCurveTo(120, 0, 250, 20);
    for (let i = 0; i < 4; i++) {
      const x = 250 - i * 55;
      const y = 20 + i * 55;
      c.quadraticCurveTo(x - 40, y + 20, x - 50, y + 60);
    }
    c.quadraticCurveTo(60, 230, 10, 150);
    c.closePath();
  }
  return {
    async hazirla(THREE) {
      if (dokular) return;
      const dantel = document.createElement('canvas');
      dantel.width = dantel.height = 256;
      const c = dantel.getContext('2d');
      kanatYolu(c);
      c.fillStyle = '#0d0b10';
      c.fill();
      c.globalCompositeOperation = 'destination-out';
      for (let y = 20; y < 250; y += 18) {
        for (let x = 20 + ((y / 18) % 2) * 9; x < 250; x += 18) {
          c.beginPath();
          c.arc(x, y, 5.5, 0, Math.PI * 2);
          c.fill();
        }
      }
      c.globalCompositeOperation = 'source-over';
      c.strokeStyle = '#2a2130';
      c.lineWidth = 6;
      kanatYolu(c);
      c.stroke();
      const astar = document.createElement('canvas');
      astar.width = astar.height = 256;
      const a = astar.getContext('2d');
      kanatYolu(a);
      a.fillStyle = '#5a0d1e';
      a.fill();
      dokular = [dantel, astar].map((t) => {
        const d = new THREE.CanvasTexture(t);
        d.colorSpace = THREE.SRGBColorSpace;
        return d;
      });
    },
    tak(THREE) {
      const nesne = new THREE.Group();
      const g = new THREE.PlaneGeometry(30, 30).translate(15, -2, 0);
      const ust = new THREE.MeshLambertMaterial({ map: dokular[0], alphaTest: 0.4, side: THREE.DoubleSide });
      const alt = new THREE.MeshLambertMaterial({ map: dokular[1], alphaTest: 0.4, side: THREE.DoubleSide });
      const parcalar = [];
      for (const yon of [1, -1]) {
        const grup = new THREE.Group();
        const a = new THREE.Mesh(g, ust);
        const b = new THREE.Mesh(g, alt);
        b.position.z = 0.4;
        a.castShadow = true;
        grup.add(a, b);
        grup.scale.x = yon;
        parcalar.push(grup);
        nesne.add(grup);
      }
      return {
        nesne,
        kare(t) {
          const a = 0.5 + Math.sin(t * 1.4) * 0.12;
          parcalar[0].rotation.y = a;
          parcalar[1].rotation.y = -a;
        },
      };
    },
  };
})();
